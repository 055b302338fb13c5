vy_sources(frame/frame.cpp frame/utf.cpp)
