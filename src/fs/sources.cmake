vy_sources(fs/queries.cpp fs/fopen.cpp fs/directories.cpp fs/fixed_size.cpp)
