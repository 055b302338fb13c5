vy_sources(text/text.cpp)
