#!/usr/bin/env bash
# The packages that cpack makes, their contents listed and checked:
#   zip VERSION BUILD_DIR OBJDUMP EXPORTS_TXT BITS
#       the Windows ZIP of one architecture (32 or 64 bits), named after it (win32, win64):
#       the stripped DLL of that architecture with its exports, both import libraries, the
#       .def, the header, the CMake package, the pkg-config file, the README and the changelog;
#   tgz VERSION BUILD_DIR PROCESSOR
#       the Linux .tar.gz of the build for PROCESSOR, named after it: the stripped library under
#       its soname with its links and the rest;
#   deb VERSION SOURCE_DIR C_COMPILER CONSUMER_SOURCE_DIR
#       the Debian packages of a build for /usr, split into the runtime and the -dev package,
#       each with its copyright file and Debian changelog, "Multi-Arch: same", no maintainer
#       script (an ldconfig trigger instead) and no error, warning or unused override from
#       lintian (when installed); as root they are then installed with dpkg, hosts are built
#       against the system copy (find_package and pkg-config, nothing pointing at a prefix;
#       the shared and the static library) and run, and the packages are removed again.
# shellcheck source=tests/dist/lib.sh
source "$(dirname "$0")/lib.sh"
kind=$1
version=$2
major=${version%%.*}
release=1
doc="share/doc/VY_Tool/CHANGELOG.md
share/doc/VY_Tool/README.md"
pc_files="pkgconfig/VY_Tool.pc
pkgconfig/VY_Tool_static.pc"
cmake_files() {
  printf '%s\n' "$1/cmake/VY_Tool/VY_ToolConfig.cmake" "$1/cmake/VY_Tool/VY_ToolConfigVersion.cmake" \
    "$1/cmake/VY_Tool/VY_ToolTargets-release.cmake" "$1/cmake/VY_Tool/VY_ToolTargets.cmake"
}
# A list of file names, sorted the way list_tree sorts.
sorted() { LC_ALL=C sort; }
# The API reference (a folder share/doc/<name>/html made by doxygen) is in a package when its
# build made it (never in the runtime package: pass "none"): checked by its index page, then
# left out of the listing that is compared.
html_listed() {
  local listing=$1 build=$2 index
  index=$(grep -c '/share/doc/[^/]*/html/index\.html$' "$listing" || true)
  if [ "${3:-}" != none ] && grep -q '^VY_INSTALL_DOCS:BOOL=ON$' "$build/CMakeCache.txt"; then
    [ "$index" = 1 ] || fail "the package has no API reference (share/doc/.../html/index.html)"
  else
    [ "$index" = 0 ] || fail "the package has an API reference that its build did not make"
  fi
  grep -v '/share/doc/[^/]*/html/' "$listing" >"$listing.short" || true
  mv "$listing.short" "$listing"
}

# Runs cpack with one generator from a build folder into $work/packages.
run_cpack() {
  step cpack -G "$1" --config "$2/CPackConfig.cmake" -B "$work/packages"
}

case $kind in
  zip)
    build=$3 objdump=$4 exports=$5 bits=$6 dll_name=$7
    case $bits in
      32) system=win32 machine=i386 ;;
      64) system=win64 machine=x86-64 ;;
      *) fail "no architecture of $bits bits" ;;
    esac
    grep -q 'CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" ||
      skip "the listing expects a Release build"
    run_cpack ZIP "$build"
    top=VY_Tool-$version-$system
    zip=$work/packages/$top.zip
    [ -f "$zip" ] || fail "no $(basename "$zip") among: $(ls "$work/packages")"
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$zip")
    echo "== $(basename "$zip")"
    list_tree "$work/unpacked" | sed 's|^|/|' >"$work/listing"
    html_listed "$work/listing" "$build"
    sed -i 's|^/||' "$work/listing"
    cat "$work/listing"
    same_listing "the ZIP" "$(cat "$work/listing")" "$(
      { printf '%s\n' "bin/$dll_name" include/VY_Tool.h lib/VY_Tool.def lib/VY_Tool.lib \
          "lib/lib${dll_name%.dll}.dll.a" lib/libVY_Tool.a lib/VY_Tool_static.lib "$doc"
        sed 's|^|lib/|' <<<"$pc_files"; cmake_files lib; } |
        sed "s|^|$top/|" | sorted)"
    dll=$work/unpacked/$top/bin/$dll_name
    "$objdump" -f "$dll" | grep -q "file format pei-$machine\$" || fail "the DLL in the ZIP is no $machine image"
    [ -z "$("$objdump" -t "$dll" | sed -n '/^SYMBOL TABLE/,$p' | grep '^\[' || true)" ] ||
      fail "the DLL in the ZIP is not stripped"
    names=$("$objdump" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
      sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
    same_listing "the exports of the stripped DLL" "$names" "$(cat "$exports")"
    ;;
  tgz)
    build=$3 processor=$4
    grep -q 'CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" ||
      skip "the listing expects a Release build"
    run_cpack TGZ "$build"
    top=VY_Tool-$version-Linux-$processor
    tgz=$work/packages/$top.tar.gz
    [ -f "$tgz" ] || fail "no $(basename "$tgz")"
    mkdir "$work/unpacked"
    tar xzf "$tgz" -C "$work/unpacked"
    echo "== $(basename "$tgz")"
    list_tree "$work/unpacked" | sed 's|^|/|' >"$work/listing"
    html_listed "$work/listing" "$build"
    sed -i 's|^/||' "$work/listing"
    cat "$work/listing"
    same_listing "the .tar.gz" "$(cat "$work/listing")" "$(
      { printf '%s\n' include/VY_Tool.h lib/libVY_Tool.so "lib/libVY_Tool.so.$major" \
          "lib/libVY_Tool.so.$version" lib/libVY_Tool.a "$doc"; sed 's|^|lib/|' <<<"$pc_files"
        cmake_files lib; } |
        sed "s|^|$top/|" | sorted)"
    so=$work/unpacked/$top/lib/libVY_Tool.so.$version
    [ "$(readlink "$work/unpacked/$top/lib/libVY_Tool.so.$major")" = "libVY_Tool.so.$version" ] ||
      fail "libVY_Tool.so.$major does not link to libVY_Tool.so.$version"
    ! readelf -S "$so" | grep -q '\.symtab' || fail "the library in the .tar.gz is not stripped"
    readelf -d "$so" | grep -q "Library soname: \[libVY_Tool.so.$major\]" || fail "soname"
    ;;
  deb)
    source_dir=$3 cc=$4 consumer=$5
    command -v dpkg-shlibdeps >/dev/null || skip "no dpkg-shlibdeps (Debian package dpkg-dev)"
    multiarch=$("$cc" -print-multiarch 2>/dev/null || true)
    libdir=lib${multiarch:+/$multiarch}
    build=$work/build
    step cmake -G Ninja -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_INSTALL_PREFIX=/usr -DVY_BUILD_TESTS=OFF \
      -DVY_BUILD_EXAMPLES=OFF
    step cmake --build "$build" -j 4
    run_cpack DEB "$build"
    arch=$(dpkg --print-architecture)
    runtime=libvy-tool$major dev=libvy-tool-dev
    for package in $runtime $dev; do
      deb=$work/packages/${package}_$version-${release}_$arch.deb
      [ -f "$deb" ] || fail "no $(basename "$deb")"
      echo "== $(basename "$deb")"
      dpkg-deb -f "$deb" Package Version Section Depends
      dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sorted \
        >"$work/$package.listing"
      html_listed "$work/$package.listing" "$build" "$([ "$package" = "$dev" ] || echo none)"
      sed -i 's|^/||' "$work/$package.listing"
      cat "$work/$package.listing"
    done
    # Each package's documents in its own folder, with the files that Debian asks of every one.
    debian_docs() {
      printf '%s\n' "usr/share/doc/$1/changelog.Debian.gz" "usr/share/doc/$1/copyright" \
        "usr/share/lintian/overrides/$1"
    }
    same_listing "$runtime" "$(cat "$work/$runtime.listing")" "$(
      { printf '%s\n' "usr/$libdir/libVY_Tool.so.$major" "usr/$libdir/libVY_Tool.so.$version"
        debian_docs $runtime; } | sorted)"
    same_listing "$dev" "$(cat "$work/$dev.listing")" "$(
      { printf '%s\n' usr/include/VY_Tool.h "usr/$libdir/libVY_Tool.so" "usr/$libdir/libVY_Tool.a" \
          "usr/share/doc/$dev/README.md" "usr/share/doc/$dev/changelog.gz"
        sed "s|^|usr/$libdir/|" <<<"$pc_files"; debian_docs $dev; cmake_files "usr/$libdir"; } |
        sorted)"
    runtime_deb=$work/packages/${runtime}_$version-${release}_$arch.deb
    dev_deb=$work/packages/${dev}_$version-${release}_$arch.deb
    dpkg-deb -f "$dev_deb" Depends | grep -qx "$runtime (= $version-$release)" ||
      fail "$dev does not depend on exactly this $runtime"
    dpkg-deb -f "$runtime_deb" Depends | grep -q 'libc6' || fail "$runtime does not depend on libc6"
    dpkg-deb --ctrl-tarfile "$runtime_deb" | tar xO ./shlibs | grep -qx "libVY_Tool $major $runtime (>= $version-$release)" ||
      fail "$runtime has no shlibs entry for libVY_Tool $major"
    for deb in "$runtime_deb" "$dev_deb"; do
      [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ] || fail "$(basename "$deb") is not Multi-Arch: same"
      scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar t | grep -E 'pre|post' || true)
      [ -z "$scripts" ] || fail "$(basename "$deb") has maintainer scripts: $scripts"
    done
    dpkg-deb --ctrl-tarfile "$runtime_deb" | tar xO ./triggers | grep -qx 'activate-noawait ldconfig' ||
      fail "$runtime has no ldconfig trigger"
    # The system's own prefix in the .pc files, not one found from their place.
    for pc in $pc_files; do
      dpkg-deb --fsys-tarfile "$dev_deb" | tar xO "./usr/$libdir/$pc" | grep -qx 'prefix=/usr' ||
        fail "$pc does not say prefix=/usr"
    done
    if command -v lintian >/dev/null; then
      echo "== lintian"
      # Every tag an error or a warning fails, and so does an override that matched nothing.
      lintian --fail-on error,warning "$runtime_deb" "$dev_deb" \
        >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
      grep -v 'running with root privileges' "$work/lintian.log" || true
      ! grep -q '^[EW]: \|unused-override' "$work/lintian.log" || fail "lintian found errors or warnings"
      echo "lintian: no error, no warning"
    elif [ "${CI:-}" = true ]; then
      fail "no lintian (Debian package lintian)"
    else
      echo "no lintian (Debian package lintian): the packages were not checked by it"
    fi

    [ "$(id -u)" = 0 ] || skip "not root, so the packages were not installed with dpkg"
    # One installation at a time on this machine; another checkout may run the same test.
    exec 9>/tmp/vy-dist-deb.lock
    flock -w 240 9 || fail "another run holds /tmp/vy-dist-deb.lock"
    for package in $runtime $dev; do
      if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        skip "$package is installed already; not replacing the machine's copy"
      fi
    done
    vy_on_exit='dpkg --purge '"$dev $runtime"' >/dev/null 2>&1 || true'
    # dpkg does not wait for its lock (apt-get may hold it for a while).
    for attempt in $(seq 60); do
      dpkg -i "$runtime_deb" "$dev_deb" >"$work/dpkg.log" 2>&1 && break
      grep -q 'lock' "$work/dpkg.log" || { cat "$work/dpkg.log"; fail "dpkg -i"; }
      [ "$attempt" -lt 60 ] || fail "the dpkg lock stayed held"
      sleep 2
    done
    echo "== installed: $runtime $dev"

    echo "== find_package(VY_Tool), from the system"
    host=$work/host
    step cmake -G Ninja -S "$consumer" -B "$host" -DCMAKE_C_COMPILER="$cc" \
      -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON
    found=$(sed -n 's/^VY_Tool_DIR:PATH=//p' "$host/CMakeCache.txt")
    [ "$found" = "/usr/$libdir/cmake/VY_Tool" ] || fail "found the package in '$found'"
    step cmake --build "$host"
    # With a merged /usr the loader may name it /lib/...: compare the files, not the names.
    loaded=$(ldd "$host/consumer" | awk -v so="libVY_Tool.so.$major" '$1 == so { print $3 }')
    [ -n "$loaded" ] && [ "$loaded" -ef "/usr/$libdir/libVY_Tool.so.$major" ] ||
      fail "the host loads '$loaded', not /usr/$libdir/libVY_Tool.so.$major"
    "$host/consumer"

    echo "== pkg-config VY_Tool, from the system"
    [ "$(PKG_CONFIG_PATH='' pkg-config --modversion VY_Tool)" = "$version" ] ||
      fail "pkg-config gives another version"
    # shellcheck disable=SC2046
    step "$cc" -Wall -Wextra -Werror "$consumer/main.c" -o "$work/pc-consumer" \
      $(PKG_CONFIG_PATH='' pkg-config --cflags --libs VY_Tool)
    "$work/pc-consumer"

    echo "== pkg-config --static VY_Tool_static, from the system"
    # shellcheck disable=SC2046
    step "$cc" -Wall -Wextra -Werror "$consumer/main.c" -o "$work/pc-static-consumer" \
      $(PKG_CONFIG_PATH='' pkg-config --static --cflags --libs VY_Tool_static)
    ! readelf -d "$work/pc-static-consumer" | grep -q 'NEEDED.*libVY_Tool' ||
      fail "the host of VY_Tool_static needs the shared library"
    "$work/pc-static-consumer"

    step dpkg --purge "$dev" "$runtime"
    vy_on_exit=""
    [ ! -e "/usr/$libdir/libVY_Tool.so.$major" ] || fail "dpkg -r left the library behind"
    echo "== removed: $dev $runtime"
    ;;
  *) fail "no kind $kind" ;;
esac
