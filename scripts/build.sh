#!/usr/bin/env bash
# The product's main job: builds the VST3 plug-in and the Standalone app, installs the plug-in
# into ~/.vst3 and says where everything is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
source "$root/scripts/configure.sh"
cmake --build "$BUILD_DIR" --target KyvKeelstone_VST3 KyvKeelstone_Standalone -j"$(nproc)"

artefacts="$BUILD_DIR/KyvKeelstone_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Kyv Keelstone.vst3"
cp -R "$artefacts/VST3/Kyv Keelstone.vst3" "$HOME/.vst3/"

echo
echo "VST3 plug-in:   $artefacts/VST3/Kyv Keelstone.vst3"
echo "installed in:   $HOME/.vst3/Kyv Keelstone.vst3"
echo "Standalone app: $artefacts/Standalone/Kyv Keelstone"
