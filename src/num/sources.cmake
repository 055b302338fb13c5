vy_sources(num/bytes.cpp num/digits.cpp num/unique.cpp)
