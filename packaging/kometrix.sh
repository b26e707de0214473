#!/bin/sh
# Launcher on the PATH: the program lives with its Sound folder in one place.
exec /usr/lib/kometrix/kometrix "$@"
