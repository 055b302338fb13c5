vy_sources(os/unix/utf.cpp os/unix/files.cpp os/unix/delete_tree.cpp
           os/unix/clock.cpp os/unix/print.cpp
           base/utf_kernels.cpp base/utf_x86.cpp)
