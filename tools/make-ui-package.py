#!/usr/bin/env python3
# Builds the UI packages of the examples: examples/ui/<Name>/ zipped into examples/demo/Resources/ui/<Name>.bytes.
# Entries are sorted and dated 1980-01-01 so the same sources give the same bytes.
import os
import sys
import zipfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
src = os.path.join(root, "examples", "ui")
out = os.path.join(root, "examples", "demo", "Resources", "ui")
os.makedirs(out, exist_ok=True)
for name in sorted(os.listdir(src)):
    folder = os.path.join(src, name)
    if not os.path.isdir(folder):
        continue
    target = os.path.join(out, name + ".bytes")
    with zipfile.ZipFile(target, "w") as z:
        for dirpath, _, files in sorted(os.walk(folder)):
            for f in sorted(files):
                path = os.path.join(dirpath, f)
                info = zipfile.ZipInfo(os.path.relpath(path, folder).replace(os.sep, "/"), (1980, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = 0o644 << 16
                with open(path, "rb") as fh:
                    z.writestr(info, fh.read())
    print(target, file=sys.stderr)
