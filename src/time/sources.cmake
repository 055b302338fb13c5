vy_sources(time/time.cpp)
