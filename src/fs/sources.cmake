vy_sources(fs/fs.cpp)
