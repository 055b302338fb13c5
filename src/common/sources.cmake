vy_sources(common/heap.cpp)
