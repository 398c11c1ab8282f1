# Shared set-up of the README's two commands: install what is missing, configure and build.
# Sourced by scripts/run and scripts/test; expects ROOT to be the repository's top folder.

VT_PACKAGES=(cmake ninja-build g++ pkg-config ccache libgtest-dev libbenchmark-dev zlib1g-dev
    qt6-base-dev qt6-svg-dev qt6-image-formats-plugins qt6-translations-l10n ghostscript
    fonts-ipafont
    libpolyclipping-dev python3-ezdxf poppler-utils
    xvfb openbox xdotool x11-utils x11-apps)

vt_missing_packages() {
    local p missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$p")
    done
    echo "${missing[@]}"
}

# Installs the packages that are absent; as a non-root user it prints the command instead.
vt_ensure_packages() {
    local missing
    missing=$(vt_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "This is not a Debian system; install the equivalents of: $missing" >&2
        return 1
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Run:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
        return 1
    fi
    echo "Installing: $missing"
    # A fresh machine has empty package lists; update them once before the install.
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

vt_jobs() {
    nproc 2>/dev/null || echo 2
}

# vt_build <build dir> [extra cmake args...]
# VT_CMAKE_ARGS adds configure arguments of the caller's own (CI turns debug information off).
vt_build() {
    local dir=$1
    shift
    # shellcheck disable=SC2086  # VT_CMAKE_ARGS is split into its arguments on purpose
    cmake -S "$ROOT" -B "$dir" -G Ninja ${VT_CMAKE_ARGS:-} "$@" >/dev/null
    cmake --build "$dir" --parallel "$(vt_jobs)"
}
