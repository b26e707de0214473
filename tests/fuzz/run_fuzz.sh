#!/bin/sh
# Runs a fuzzer for a bounded time on the seed corpus. New inputs go to a
# temporary folder that is removed afterwards, so the seeds in the
# repository stay as they are; a crashing input is kept in ARTIFACTS.
#   run_fuzz.sh FUZZER SEEDS ARTIFACTS SECONDS
set -eu
fuzzer=$1 seeds=$2 artifacts=$3 seconds=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kometrix-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work" "$seeds"
