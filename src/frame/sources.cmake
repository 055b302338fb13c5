vy_sources(frame/frame.cpp frame/utf.cpp common/heap.cpp common/utf8.cpp)
