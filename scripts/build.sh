#!/usr/bin/env bash
# The product's main job: builds the VST3 and LV2 plug-ins, the Standalone app and the kyv-render
# tool (and the Windows VST3 when the MinGW-w64 toolchain is there), installs the plug-ins into ~/.vst3 and ~/.lv2, renders a short demo through Keelstone and
# says where everything is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
source "$root/scripts/configure.sh"
cmake --build "$BUILD_DIR" --target KyvKeelstone_VST3 KyvKeelstone_LV2 KyvKeelstone_Standalone kyv-render kyv-demo-signal -j"$(nproc)"

artefacts="$BUILD_DIR/KyvKeelstone_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Kyv Keelstone.vst3"
cp -R "$artefacts/VST3/Kyv Keelstone.vst3" "$HOME/.vst3/"
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/Kyv Keelstone.lv2"
cp -R "$artefacts/LV2/Kyv Keelstone.lv2" "$HOME/.lv2/"

echo
echo "VST3 plug-in:   $artefacts/VST3/Kyv Keelstone.vst3"
echo "installed in:   $HOME/.vst3/Kyv Keelstone.vst3"
echo "LV2 plug-in:    $artefacts/LV2/Kyv Keelstone.lv2"
echo "installed in:   $HOME/.lv2/Kyv Keelstone.lv2"
echo "Standalone app: $artefacts/Standalone/Kyv Keelstone"

# The Windows VST3, when the MinGW-w64 toolchain is installed (build-windows.sh says where it is).
BUILD_DIR="$BUILD_DIR" "$root/scripts/build-windows.sh" || [ $? -eq 3 ]

demo="$BUILD_DIR/demo"
mkdir -p "$demo"
"$BUILD_DIR/kyv-demo-signal" "$demo/bass-demo.wav" 4
"$BUILD_DIR/kyv-render" --quiet --model 14 "$demo/bass-demo.wav" "$demo/bass-demo-keelstone.wav"
echo "kyv-render:     $BUILD_DIR/kyv-render (--help for the options)"
echo "demo render:    $demo/bass-demo-keelstone.wav (Keelstone at its defaults, from $demo/bass-demo.wav)"
