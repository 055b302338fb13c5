vy_sources(num/num.cpp)
