/*
 * Sets the caller's lines between a fixed beginning and an ending that dumps the archive, runs the
 * whole as one python3 script and hands back its standard output.
 */
#include "PythonArchive.h"

#include "Tools.h"

#include <cstdio>

QByteArray keyedArchiveFromPython(const QString& body, bool xml)
{
    // The body is pasted in at top level, so its lines start unindented. The XML ending first
    // swaps each UID for its dictionary, at any depth of dicts and lists.
    const QString script =
        QStringLiteral("import plistlib,sys\nU=plistlib.UID\n"
                       "def cls(n): return {'$classname': n, '$classes': [n, 'NSObject']}\n"
                       "o=['$null']\n"
                       "a={'$version':100000,'$archiver':'NSKeyedArchiver',"
                       "'$top':{'root':U(1)},'$objects':o}\n") +
        body +
        (xml ? QStringLiteral("\ndef spell(x):\n"
                              "  if isinstance(x,U): return {'CF$UID':x.data}\n"
                              "  if isinstance(x,dict): return {k:spell(v) for k,v in x.items()}\n"
                              "  if isinstance(x,list): return [spell(v) for v in x]\n"
                              "  return x\n"
                              "sys.stdout.buffer.write(plistlib.dumps(spell(a)))\n")
             : QStringLiteral("\nsys.stdout.buffer.write(plistlib.dumps(a,fmt="
                              "plistlib.FMT_BINARY))\n"));
    const ToolResult result =
        runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, {}, 60000);
    // A traceback from the body goes to stderr; the caller sees only the empty array.
    if (result.exitCode != 0) {
        std::fprintf(stderr, "python3 failed: %s\n", result.err.constData());
        return {};
    }
    return result.out;
}
