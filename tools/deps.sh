# Debian packages that building, testing and the demo need; sourced by test.sh and demo.sh.
ZANDREL_PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libqt6dbus6 libgl-dev libxkbcommon-dev qt6-qpa-plugins
    libcurl4-openssl-dev libssl-dev zlib1g-dev libtinyxml-dev libisal-dev
    fonts-liberation fontconfig xvfb xdotool x11-utils libx11-dev openssl imagemagick curl nginx
    pigz isal time procps iproute2 tinyproxy strace
    pkexec polkitd dbus libglib2.0-bin shared-mime-info
    qt6-wayland weston at-spi2-core python3-pyatspi
)

install_dependencies() {
    local missing=()
    local p
    for p in "${ZANDREL_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
