# The fuzz targets, as name:family-of-exports; target fuzz_<name> is built from
# fuzz/<name>_fuzz.cpp. The one list: the fuzzing build (fuzz/CMakeLists.txt) and the replays of
# the ordinary builds (tests/fuzz/CMakeLists.txt) both read it.
set(VY_FUZZ_TARGETS
    utf:frame
    utf_kernel_sets:frame
    split:text
    argv:text
    text:text
    num:num
    time:time
    fs:fs
    stream:stream)
