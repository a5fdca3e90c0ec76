#!/usr/bin/env bash
# Installs the peer plug-ins this benchmark measures ours against, and the headers its host needs
# for LADSPA and DSSI. Run by hand before the peer benchmark; the build and CI never need these.
set -euo pipefail

packages=(
    # peers
    dragonfly-reverb calf-plugins tap-plugins guitarix-lv2 mda-lv2 setbfree zam-plugins
    lsp-plugins-lv2 x42-plugins amsynth
    # the host: LADSPA and DSSI descriptors, lilv for LV2
    ladspa-sdk dssi-dev liblilv-dev
    # the driver
    python3
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"
