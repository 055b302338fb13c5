vy_sources(stream/stream.cpp)
