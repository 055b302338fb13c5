vy_sources(text/strings.cpp text/case.cpp text/replace.cpp text/paths.cpp text/split.cpp
           text/argv.cpp)
