#!/usr/bin/env python3
"""Checks the include graph of the source tree: layer order, no cycle between libraries, none between the
sub-folders of one library.

A library is a folder with its own CMakeLists.txt together with its sub-folders that have none; host/ and marshal/
are one library of two folders, which call each other by design (the conversions stand on the runtime and the
handles, the runtime keeps the object cache), so marshal/ takes no part in the order of host/'s sub-folders. Only
quoted includes of the tree's own files count.

  check_layout.py [root]           report every fault, exit 1 when there is one
  check_layout.py [root] --graph   also print, for each sub-folder, the sub-folders its includes reach
"""
import os
import re
import sys

LAYERS = ["platform", "host", "marshal", "binding", "resources", "display", "app", "bindings"]
# host/ and marshal/ call each other by design: one library, one layer.
LAYER_OF = {name: i for i, name in enumerate(LAYERS)}
LAYER_OF["marshal"] = LAYER_OF["host"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def library_roots(root):
    """Folders below the layers that own a CMakeLists.txt, each a library."""
    roots = set()
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            if "CMakeLists.txt" in files:
                roots.add(os.path.relpath(folder, root))
    roots.add("marshal")
    return roots


def library_of(folder, roots):
    """The library a folder belongs to: its nearest ancestor that is a library root."""
    probe = folder
    while probe:
        if probe in roots:
            return "host" if probe == "marshal" else probe
        probe = os.path.dirname(probe)
    return None


def source_files(root):
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in files:
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def include_graph(root):
    """(file, included file) pairs between the tree's own sources."""
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for target in INCLUDE.findall(text):
            if os.path.isfile(os.path.join(root, target)) and target.split("/")[0] in LAYER_OF:
                yield path, target


def cycles(edges):
    """The strongly connected components of more than one node (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]
    nodes = set(edges) | {t for ts in edges.values() for t in ts}
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def main(argv):
    root = os.path.abspath(next((a for a in argv[1:] if not a.startswith("--")), "."))
    show_graph = "--graph" in argv
    roots = library_roots(root)
    faults = []
    libraries = {}  # library -> libraries it includes
    folders = {}  # library -> {sub-folder -> sub-folders of the same library it includes}
    examples = {}  # (from folder, to folder) -> one include that makes the edge
    for source, target in include_graph(root):
        from_layer, to_layer = source.split("/")[0], target.split("/")[0]
        if LAYER_OF[to_layer] > LAYER_OF[from_layer]:
            faults.append(f"layer order: {source} includes {target}")
        from_folder, to_folder = os.path.dirname(source), os.path.dirname(target)
        from_lib, to_lib = library_of(from_folder, roots), library_of(to_folder, roots)
        if from_lib != to_lib:
            libraries.setdefault(from_lib, set()).add(to_lib)
        elif from_folder != to_folder and "marshal" not in (from_folder, to_folder):
            folders.setdefault(from_lib, {}).setdefault(from_folder, set()).add(to_folder)
        examples.setdefault((from_folder, to_folder), f"{source} -> {target}")
        examples.setdefault((from_lib, to_lib), f"{source} -> {target}")
    for component in cycles(libraries):
        faults.append("cycle between libraries: " + ", ".join(component))
    for library in sorted(folders):
        for component in cycles(folders[library]):
            members = set(component)
            edges = [examples[(a, b)] for a in component for b in sorted(folders[library].get(a, ())) if b in members]
            faults.append(f"cycle between sub-folders of {library}: " + ", ".join(component)
                          + "".join(f"\n    {e}" for e in edges))
    if show_graph:
        for library in sorted(folders):
            print(library)
            for folder in sorted(folders[library]):
                print(f"  {folder} -> {', '.join(sorted(folders[library][folder]))}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
