vy_sources(time/directives.cpp time/format.cpp time/weekday.cpp)
