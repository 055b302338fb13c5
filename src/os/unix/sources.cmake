vy_sources(os/unix/files.cpp os/unix/peer_names.cpp os/unix/delete_tree.cpp os/unix/clock.cpp)
