#!/bin/sh
# The launcher on the PATH: the program lives with its Sound folder in one
# folder beside this one (<prefix>/games -> <prefix>/lib/kometrix).
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/kometrix/kometrix" "$@"
