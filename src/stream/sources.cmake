vy_sources(
  stream/open_close.cpp
  stream/query.cpp
  stream/walk.cpp
  stream/read.cpp
  stream/seek.cpp
  stream/lock.cpp)
