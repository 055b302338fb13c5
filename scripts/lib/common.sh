# Shared by the build and test scripts: the Debian packages each suite needs, and their setup.

vy_banner() { printf '\n==== %s ====\n' "$*"; }

# The Debian packages of a suite: scripts/suites/common.packages and scripts/suites/SUITE.packages
# (one a line; '#' starts a comment).
vy_packages_for_suite() {
  cat scripts/suites/common.packages "scripts/suites/$1.packages" 2>/dev/null | sed 's/#.*//' | xargs
}

vy_pkg_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

vy_missing_for_suite() {
  local missing=() pkg
  for pkg in $(vy_packages_for_suite "$1"); do
    vy_pkg_installed "$pkg" || missing+=("$pkg")
  done
  echo "${missing[*]}"
}

# As root: installs every package that the given suites need and that is missing.
vy_setup_packages() {
  local missing=() suite pkg
  for suite in "$@"; do
    for pkg in $(vy_packages_for_suite "$suite"); do
      vy_pkg_installed "$pkg" || missing+=("$pkg")
    done
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  if [ "$(id -u)" != 0 ]; then
    echo "setup: not root, so not installing: ${missing[*]}"
    return 0
  fi
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    dpkg --add-architecture i386
  fi
  echo "setup: installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    >/tmp/vy-apt.log 2>&1 || { tail -20 /tmp/vy-apt.log; return 1; }
}

# Parallel jobs of the builds and of ctest (the presets name none).
VY_JOBS=${VY_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CMAKE_BUILD_PARALLEL_LEVEL=$VY_JOBS CTEST_PARALLEL_LEVEL=$VY_JOBS
