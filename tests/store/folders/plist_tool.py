"""Independent property-list reader and writer for the clip-set folder tests.

describe FILE          -> JSON of the root dictionary: {key: [type, value]}; the
                          data dictionary's keyed archive is decoded as well.
write FILES_JSON       -> writes the files described by the JSON on stdin.

Values in the JSON description are plain JSON values, or tagged objects:
  {"$date": "2024-01-02T03:04:05Z"}, {"$data": "<base64>"},
  {"$archive": {"type": "<text>", ...}, "class": "NSDictionary", "fmt": "binary"}
"""
import base64
import datetime
import json
import plistlib
import sys


def keyed_archive(entries, classname="NSDictionary", fmt="binary"):
    objects = ["$null", None]
    keys, values = [], []
    for key, value in entries.items():
        objects.append(key)
        keys.append(plistlib.UID(len(objects) - 1))
        objects.append(value.encode("utf-8") if isinstance(value, str) else value)
        values.append(plistlib.UID(len(objects) - 1))
    objects.append({"$classname": classname, "$classes": [classname, "NSObject"]})
    objects[1] = {"NS.keys": keys, "NS.objects": values,
                  "$class": plistlib.UID(len(objects) - 1)}
    top = {"$archiver": "NSKeyedArchiver", "$version": 100000,
           "$top": {"root": plistlib.UID(1)}, "$objects": objects}
    if fmt == "binary":
        return plistlib.dumps(top, fmt=plistlib.FMT_BINARY)
    # The XML form writes references as {"CF$UID": n}.
    return plistlib.dumps(xml_references(top), fmt=plistlib.FMT_XML)


def xml_references(value):
    if isinstance(value, plistlib.UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {k: xml_references(v) for k, v in value.items()}
    if isinstance(value, list):
        return [xml_references(v) for v in value]
    return value


def decode(value):
    if isinstance(value, dict):
        if "$date" in value:
            return datetime.datetime.strptime(value["$date"], "%Y-%m-%dT%H:%M:%SZ")
        if "$data" in value:
            return base64.b64decode(value["$data"])
        if "$archive" in value:
            return keyed_archive(value["$archive"], value.get("class", "NSDictionary"),
                                 value.get("fmt", "binary"))
        return {k: decode(v) for k, v in value.items()}
    if isinstance(value, list):
        return [decode(v) for v in value]
    return value


def uid(value):
    return value["CF$UID"] if isinstance(value, dict) else value.data


def unarchive(data):
    top = plistlib.loads(data)
    objects = top["$objects"]
    root = objects[uid(top["$top"]["root"])]
    classname = objects[uid(root["$class"])]["$classname"]
    keys = [objects[uid(u)] for u in root["NS.keys"]]
    values = [objects[uid(u)] for u in root["NS.objects"]]
    return {"archiver": top["$archiver"], "version": top["$version"], "class": classname,
            "entries": {k: base64.b64encode(v).decode() for k, v in zip(keys, values)}}


def describe(path):
    with open(path, "rb") as f:
        head = f.read(8)
        f.seek(0)
        root = plistlib.load(f)
    out = {"$form": "binary" if head.startswith(b"bplist") else "xml"}
    for key, value in root.items():
        if isinstance(value, bool):
            out[key] = ["bool", value]
        elif isinstance(value, int):
            out[key] = ["int", str(value)]
        elif isinstance(value, float):
            out[key] = ["real", value]
        elif isinstance(value, str):
            out[key] = ["string", value]
        elif isinstance(value, datetime.datetime):
            out[key] = ["date", value.strftime("%Y-%m-%dT%H:%M:%S.%fZ")]
        elif isinstance(value, bytes):
            entry = ["data", len(value)]
            if key == "dataDictionary":
                entry.append(unarchive(value))
            out[key] = entry
        else:
            out[key] = [type(value).__name__, None]
    print(json.dumps(out))


def write(files):
    for item in files:
        fmt = plistlib.FMT_BINARY if item.get("fmt") == "binary" else plistlib.FMT_XML
        with open(item["path"], "wb") as f:
            f.write(plistlib.dumps(decode(item["dict"]), fmt=fmt))


if __name__ == "__main__":
    if sys.argv[1] == "describe":
        describe(sys.argv[2])
    elif sys.argv[1] == "write":
        write(json.load(sys.stdin))
