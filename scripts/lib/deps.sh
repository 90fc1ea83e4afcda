# Installs the Debian packages the build needs, and those of the groups named
# ("test", "package", "fuzz"), skipping those already present. Sourced by the scripts.

vtl_build_packages=(g++ cmake ninja-build qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libgl-dev libcups2-dev libxcb1-dev lld)
vtl_test_packages=(cups cups-daemon cups-client xvfb xauth desktop-file-utils appstream xdotool python3-aiosmtpd msmtp man-db)
vtl_package_packages=(dpkg-dev file lintian man-db)
vtl_fuzz_packages=(clang libclang-rt-dev)

vtl_install_packages() {
    local wanted=("${vtl_build_packages[@]}")
    local group
    for group in "$@"; do
        case "$group" in
            test) wanted+=("${vtl_test_packages[@]}") ;;
            package) wanted+=("${vtl_package_packages[@]}") ;;
            fuzz) wanted+=("${vtl_fuzz_packages[@]}") ;;
        esac
    done
    local missing=()
    local package
    for package in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
