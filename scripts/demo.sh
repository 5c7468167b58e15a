#!/usr/bin/env bash
echo "The updater is not built yet: the main job comes with it." >&2
exit 1
