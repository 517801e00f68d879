#!/usr/bin/env python3
"""Checks that the layers under src/ include only downward.

Every `#include "…"` that names one of our files is an edge from the
including file's layer to the included file's layer; each edge must be in
MAY_INCLUDE below. Includes of files that are not ours (imgui.h, md4c.h) are
left to the compiler. The table is exact: an edge no include uses any more is
reported too, and each layer's DEPS in CMakeLists.txt must name the same
layers, so that the table and the build both read as the real dependencies.

Usage: include_directions.py [--directions-only] [SOURCE_ROOT]
SOURCE_ROOT defaults to the project's src/; --directions-only leaves out the
unused edges and the comparison with CMakeLists.txt (for a sample tree).
Exit status 0 when every include is allowed, 1 otherwise.
"""
import os
import re
import sys

# Layer -> the layers it may include. Listed from the bottom up: a layer may
# name only layers listed before it. A file belongs to the longest folder that
# holds it.
MAY_INCLUDE = {
    "contracts": [],  # what the layers agree on: includes nothing of ours
    "log": [],
    "threads": [],  # background threads' helpers
    "document": ["contracts"],
    "text": ["document"],
    "search": ["document"],
    "settings": ["contracts", "document"],
    "files": ["document", "log"],
    "recovery": ["document", "files", "log"],
    "spelling": ["document", "files", "text", "threads"],
    "preview/blocks": ["document"],
    "math": [],  # formulas: parser, MathML, layout into boxes (pure but for HarfBuzz)
    "export": ["math", "preview/blocks"],
    "look": ["contracts", "document", "math"],
    "ui/editor": ["contracts", "document", "look", "text"],
    "ui/access": ["contracts"],  # the accessibility tree as the frame records it
    "highlight": ["contracts"],  # listings coloured by language, on a worker
    "pictures": ["contracts", "files", "threads"],
    "preview/layout": ["contracts", "document", "highlight", "look", "math", "pictures", "preview/blocks", "threads"],
    "pages": ["contracts", "document", "look", "math", "pictures", "preview/blocks", "preview/layout"],  # PDF and print
    "platform": ["contracts", "log"],
    "platform/gtk": ["contracts", "log", "platform"],
    "platform/syntax": ["contracts"],
    "platform/atk": ["contracts", "document", "platform", "text"],
    "ui": ["contracts", "document", "look", "preview/layout", "search", "settings", "text", "ui/access", "ui/editor"],
    "app": ["contracts", "document", "export", "files", "highlight", "look", "pages", "pictures", "preview/blocks", "preview/layout", "recovery", "search",
            "settings", "spelling", "text", "threads", "ui", "ui/access", "ui/editor"],
    "shell": ["contracts", "files", "log", "look", "platform", "recovery", "threads"],
    "main.cpp": ["app", "log", "platform", "recovery", "shell", "threads"],
}

# Edges allowed although they point the wrong way, each with the reason it is
# still there, as ("from", "to"): "why". Keep it empty.
EXCEPTIONS = {}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
DECLARED_LAYER = re.compile(r"tintaleaf_layer\((\w+)\s+DIRS\s+(\S+?)(?:\s+DEPS\s+([^)]*))?\)")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".inc")


def layer_of(relative_path):
    if relative_path in MAY_INCLUDE:
        return relative_path
    folder = os.path.dirname(relative_path)
    while folder:
        if folder in MAY_INCLUDE:
            return folder
        folder = os.path.dirname(folder)
    return None


def rank(layer):
    """Its height: MAY_INCLUDE lists the layers from the bottom up."""
    return list(MAY_INCLUDE).index(layer)


def resolve(root, including_dir, name):
    """The included file relative to root, as the compiler finds it (beside the
    including file first, then from src/), or None when it is not ours."""
    for candidate in (os.path.join(including_dir, name), os.path.join(root, name)):
        if os.path.isfile(candidate):
            relative = os.path.relpath(os.path.realpath(candidate), os.path.realpath(root))
            if not relative.startswith(".."):
                return relative.replace(os.sep, "/")
    return None


def check(root, whole_project):
    problems, used = [], set()
    for directory, folders, files in os.walk(root):
        folders.sort()
        for file_name in sorted(files):
            if not file_name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, file_name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            shown = f"{os.path.basename(os.path.normpath(root))}/{relative}"
            source_layer = layer_of(relative)
            if source_layer is None:
                problems.append(f"{shown}: lies in no layer; add its folder to MAY_INCLUDE")
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = resolve(root, directory, match.group(1))
                    if target is None:
                        continue
                    target_layer = layer_of(target)
                    if target_layer is None or target_layer == source_layer:
                        continue  # a layerless target is reported as its own file
                    edge = (source_layer, target_layer)
                    used.add(edge)
                    if target_layer in MAY_INCLUDE[source_layer] or edge in EXCEPTIONS:
                        continue
                    where = f"{shown}:{number}: {source_layer} may not include {target_layer} (\"{match.group(1)}\")"
                    if rank(target_layer) < rank(source_layer):
                        problems.append(f"{where}: a new downward dependency; add it to MAY_INCLUDE and to the "
                                        f"layer's DEPS in CMakeLists.txt")
                    else:
                        problems.append(f"{where}: it points upward or sideways; move what both need into a lower "
                                        f"layer (contracts/ holds what every layer may share)")
    for source_layer, targets in MAY_INCLUDE.items():
        for target_layer in targets:
            if rank(target_layer) >= rank(source_layer):
                problems.append(f"{source_layer} -> {target_layer}: MAY_INCLUDE itself points upward; the layers "
                                f"are listed from the bottom up")
            elif whole_project and (source_layer, target_layer) not in used:
                problems.append(f"{source_layer} -> {target_layer}: allowed in MAY_INCLUDE but no include uses it; "
                                f"remove it there and from CMakeLists.txt")
    return problems


def declaration_problems(cmake_lists):
    """Where a layer's DEPS in CMakeLists.txt differ from MAY_INCLUDE. The
    program itself (main.cpp) and the file-dialog module (platform/gtk) are
    linked outside tintaleaf_layer and are left out."""
    with open(cmake_lists, encoding="utf-8") as text:
        declared = DECLARED_LAYER.findall(text.read())
    target_of = {folder: target for target, folder, _ in declared}
    problems = []
    for target, folder, deps in declared:
        if folder not in MAY_INCLUDE:
            problems.append(f"CMakeLists.txt: {target} builds {folder}, which MAY_INCLUDE does not know")
            continue
        wanted = {target_of.get(other, f"(no layer for {other})") for other in MAY_INCLUDE[folder]}
        named = {dep for dep in deps.split() if dep.startswith("tl_")}
        for missing in sorted(wanted - named):
            problems.append(f"CMakeLists.txt: {target} ({folder}) does not name {missing} in its DEPS, "
                            f"though its files include it")
        for extra in sorted(named - wanted):
            problems.append(f"CMakeLists.txt: {target} ({folder}) names {extra} in its DEPS, "
                            f"though MAY_INCLUDE does not let it include that")
    return problems


def main():
    arguments = sys.argv[1:]
    whole_project = "--directions-only" not in arguments
    arguments = [a for a in arguments if a != "--directions-only"]
    root = arguments[0] if arguments else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
    problems = check(root, whole_project)
    if whole_project:
        problems += declaration_problems(os.path.join(root, "..", "CMakeLists.txt"))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include direction problem(s)")
        return 1
    print("every include points downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
