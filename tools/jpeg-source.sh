#!/usr/bin/env bash
# Unpacks the Debian source of the installed libjpeg-turbo into <folder>, for
# the fuzz build, which compiles it with coverage instrumentation so that the
# fuzz targets see the decoder's branches, not only ours.
#   jpeg-source.sh <folder>
# apt fetches it from the machine's own Debian mirrors (the configured "deb"
# entries, read as "deb-src"), with a private package list: the system's apt
# configuration is left as it is. Prints the unpacked folder.
set -euo pipefail
dest="$1"
read -r package version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' libjpeg62-turbo-dev)
upstream="${version#*:}"
upstream="${upstream%-*}"
tree="$dest/$package-$upstream"
if [ -f "$tree/CMakeLists.txt" ]; then
  echo "$tree"
  exit 0
fi

work="$dest/apt"
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/sources.list.d"
: > "$work/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$work/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] && sed -n 's/^deb[[:space:]]/deb-src /p' "$f" >> "$work/sources.list"
done
apt_opts=(-q -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/sources.list.d"
          -o "Dir::State::Lists=$work/lists" -o "APT::Sandbox::User=$(id -un)")
apt-get "${apt_opts[@]}" update >&2
(cd "$work" && apt-get "${apt_opts[@]}" source "$package=$version" >&2)
rm -rf "$tree"
mv "$work/$package-$upstream" "$tree"
rm -rf "$work"
echo "$tree"
