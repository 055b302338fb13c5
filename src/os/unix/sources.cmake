vy_sources(os/unix/files.cpp os/unix/delete_tree.cpp os/unix/clock.cpp)
