vy_sources(os/win/utf.cpp os/win/names.cpp os/win/files.cpp os/win/delete_tree.cpp
           os/win/clock.cpp os/win/entry.cpp)
