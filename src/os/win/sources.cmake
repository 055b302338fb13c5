vy_sources(os/win/utf.cpp os/win/files.cpp os/win/nt_file.cpp os/win/delete_root.cpp
           os/win/delete_walk.cpp os/win/delete_tree.cpp os/win/clock.cpp os/win/entry.cpp)
