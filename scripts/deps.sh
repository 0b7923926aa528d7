# Installs the Debian packages named as arguments that are missing (sourced by the other scripts).
install_packages() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev libsqlite3-dev python3)
# The fonts the tests draw with: DejaVu, which the window's measurements assume, and URW's
# Nimbus Sans, a second family whose other text widths the screen tests run with too.
TEST_PACKAGES=(fonts-dejavu-core fonts-urw-base35 fontconfig)
