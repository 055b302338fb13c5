vy_sources(os/unix/utf.cpp os/unix/files.cpp os/unix/delete_tree.cpp
           os/unix/clock.cpp os/unix/loader.cpp os/unix/print.cpp)
