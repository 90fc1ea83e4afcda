# Installs the Debian packages the build (and, with "test", the tests) need, skipping
# those already present. Sourced by scripts/run and scripts/test.

vtl_build_packages=(g++ cmake ninja-build qt6-base-dev libgl-dev libcups2-dev)
vtl_test_packages=(cups cups-daemon cups-client xvfb xauth python3-aiosmtpd msmtp)

vtl_install_packages() {
    local wanted=("${vtl_build_packages[@]}")
    if [ "${1:-}" = test ]; then
        wanted+=("${vtl_test_packages[@]}")
    fi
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
