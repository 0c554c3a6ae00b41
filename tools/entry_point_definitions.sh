#!/bin/sh
# Lists each routine an ENTRY POINT mark covers, with the files that define
# it (a body beginning at the start of a line: in a .cpp, or inline in a
# header).  A mark in a header's opening comment (before `#pragma once`)
# covers every routine the header declares; a mark in a comment further down
# covers the routines declared right under that comment, up to the next
# blank line.  Run from the top of the tree.  A routine with more than one
# defining file is a duplicate, an overload or a stand-in beside the real
# routine; one defined only away from the marked header's own .cpp is built
# elsewhere under a stale mark.  Each such line needs a look.
#   tools/entry_point_definitions.sh            every marked routine
#   tools/entry_point_definitions.sh --several  only those defined in more
#                                               than one file or elsewhere
dirs="host platform song engine forms editors score media app"
declaration='^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Z][A-Za-z0-9_]*\('
grep -rl --include=*.h 'ENTRY POINT' $dirs | sort | while read -r h; do
  awk -v decl="$declaration" '
    /^#pragma once/ { body = 1; next }
    !body && /ENTRY POINT/ { whole = 1 }
    !body { next }
    /^[ \t]*$/ { pending = 0; seen = 0; next }
    /^[ \t]*\/\// {
      if (/ENTRY POINT/) { pending = 1; seen = 0 } else if (seen) { pending = 0; seen = 0 }
      next
    }
    $0 ~ decl && (whole || pending) {
      name = $0
      sub(/\(.*/, "", name)
      sub(/.*[ *&]/, "", name)
      print name
      seen = 1
    }
  ' "$h" | sort -u | while read -r f; do
      defs=$( (grep -rlE "^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&]$f\([^;]*(\{|$)" --include=*.cpp $dirs
               grep -rlE "^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&]$f\([^;]*\{" --include=*.h $dirs) | sort -u | tr '\n' ' ')
      n=$(echo "$defs" | wc -w)
      own=no
      case " $defs" in *" ${h%.h}.cpp "* | *" $h "*) own=yes ;; esac
      if [ "$1" != "--several" ] || [ "$n" -gt 1 ] || { [ "$n" -eq 1 ] && [ $own = no ]; }; then
        echo "$h $f: $defs"
      fi
    done
done
