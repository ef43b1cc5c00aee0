#!/usr/bin/python3
"""Checks a folder of winget manifests (version, installer, defaultLocale) for what winget
requires of a package, and that the installer they describe is the given file.

    check_manifests.py MANIFEST_FOLDER INSTALLER_FILE [--version V]

Prints one line per problem and exits 1 when there is one; exits 0 and prints a summary
otherwise. The rules are those of the 1.6.0 manifest schemas for the fields this package uses.
"""
import hashlib
import os
import re
import sys

import yaml

MANIFEST_VERSION = "1.6.0"
SCHEMA = "https://aka.ms/winget-manifest.{kind}.%s.schema.json" % MANIFEST_VERSION
IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
VERSION = re.compile(r'^[^\\/:*?"<>|\x01-\x1f]+$')
LOCALE = re.compile(r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$")
SHA256 = re.compile(r"^[A-Fa-f0-9]{64}$")
ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}
INSTALLER_TYPES = {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa",
                   "portable"}


def main(argv):
    if len(argv) not in (3, 5) or (len(argv) == 5 and argv[3] != "--version"):
        print(__doc__.strip().splitlines()[2].strip())
        return 2
    folder, installer = argv[1], argv[2]
    expected_version = argv[4] if len(argv) == 5 else None
    problems = []

    def need(condition, text):
        if not condition:
            problems.append(text)
        return condition

    def text_field(doc, name, where, limit):
        value = doc.get(name)
        if need(isinstance(value, str) and value.strip(), "%s: %s is missing or empty" % (where, name)):
            need(len(value) <= limit, "%s: %s is longer than %d" % (where, name, limit))
        return value

    files = sorted(f for f in os.listdir(folder) if f.endswith(".yaml"))
    docs = {}
    for name in files:
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            source = f.read()
        try:
            doc = yaml.safe_load(source)
        except yaml.YAMLError as e:
            problems.append("%s: no valid YAML: %s" % (name, e))
            continue
        if not need(isinstance(doc, dict), "%s: not a mapping" % name):
            continue
        kind = doc.get("ManifestType")
        need(kind not in docs, "%s: a second %s manifest" % (name, kind))
        docs[kind] = (name, doc)
        need(source.startswith("# yaml-language-server: $schema=" + SCHEMA.format(kind=kind)),
             "%s: the first line does not name the %s %s schema" % (name, kind, MANIFEST_VERSION))
        need(doc.get("ManifestVersion") == MANIFEST_VERSION,
             "%s: ManifestVersion is %r, not %s" % (name, doc.get("ManifestVersion"), MANIFEST_VERSION))
        identifier = doc.get("PackageIdentifier")
        need(isinstance(identifier, str) and IDENTIFIER.match(identifier),
             "%s: PackageIdentifier %r is no identifier" % (name, identifier))
        version = doc.get("PackageVersion")
        need(isinstance(version, str) and VERSION.match(version) and len(version) <= 128,
             "%s: PackageVersion %r is no version text" % (name, version))

    for kind in ("version", "installer", "defaultLocale"):
        need(kind in docs, "no %s manifest in %s" % (kind, folder))
    if problems:
        return report(problems)

    identifiers = {doc["PackageIdentifier"] for _, doc in docs.values()}
    versions = {doc["PackageVersion"] for _, doc in docs.values()}
    need(len(identifiers) == 1, "the manifests name different packages: %s" % sorted(identifiers))
    need(len(versions) == 1, "the manifests name different versions: %s" % sorted(versions))
    identifier, version = identifiers.pop(), versions.pop()
    if expected_version is not None:
        need(version == expected_version, "PackageVersion is %s, not %s" % (version, expected_version))

    name, doc = docs["version"]
    need(name == identifier + ".yaml", "the version manifest is called %s" % name)
    default_locale = doc.get("DefaultLocale")
    need(isinstance(default_locale, str) and LOCALE.match(default_locale),
         "%s: DefaultLocale %r is no locale" % (name, default_locale))

    name, doc = docs["defaultLocale"]
    locale = doc.get("PackageLocale")
    need(locale == default_locale, "%s: PackageLocale %r is not the DefaultLocale %r" % (name, locale, default_locale))
    need(name == "%s.locale.%s.yaml" % (identifier, locale), "the defaultLocale manifest is called %s" % name)
    text_field(doc, "Publisher", name, 256)
    text_field(doc, "PackageName", name, 256)
    text_field(doc, "License", name, 512)
    text_field(doc, "ShortDescription", name, 256)
    if "Description" in doc:
        text_field(doc, "Description", name, 10000)

    name, doc = docs["installer"]
    need(name == identifier + ".installer.yaml", "the installer manifest is called %s" % name)
    with open(installer, "rb") as f:
        actual_sha256 = hashlib.sha256(f.read()).hexdigest().upper()
    installers = doc.get("Installers")
    if need(isinstance(installers, list) and installers, "%s: Installers is missing or empty" % name):
        for i, entry in enumerate(installers):
            where = "%s: Installers[%d]" % (name, i)
            if not need(isinstance(entry, dict), where + " is not a mapping"):
                continue
            merged = dict(doc)
            merged.update(entry)
            need(entry.get("Architecture") in ARCHITECTURES,
                 "%s: Architecture %r" % (where, entry.get("Architecture")))
            url = entry.get("InstallerUrl")
            if need(isinstance(url, str) and re.match(r"^https://[^\s/]+/\S+$", url) and len(url) <= 2048,
                    "%s: InstallerUrl %r is no https address" % (where, url)):
                need(url.endswith("/" + os.path.basename(installer)),
                     "%s: InstallerUrl does not end in the installer's name %s" % (where, os.path.basename(installer)))
            sha = entry.get("InstallerSha256")
            if need(isinstance(sha, str) and SHA256.match(sha), "%s: InstallerSha256 %r is no SHA-256" % (where, sha)):
                need(sha.upper() == actual_sha256,
                     "%s: InstallerSha256 %s is not the installer's %s" % (where, sha, actual_sha256))
            need(merged.get("InstallerType") in INSTALLER_TYPES,
                 "%s: InstallerType %r" % (where, merged.get("InstallerType")))
            need(merged.get("InstallerType") == "nullsoft", "%s: InstallerType is not nullsoft" % where)
            need(merged.get("Scope") == "user", "%s: Scope is %r, not user" % (where, merged.get("Scope")))
            switches = merged.get("InstallerSwitches")
            if need(isinstance(switches, dict), "%s: no InstallerSwitches" % where):
                need(switches.get("Silent") == "/S", "%s: InstallerSwitches Silent is %r" % (where, switches.get("Silent")))
                need(switches.get("SilentWithProgress") == "/S",
                     "%s: InstallerSwitches SilentWithProgress is %r" % (where, switches.get("SilentWithProgress")))

    if problems:
        return report(problems)
    print("winget manifests of %s %s: every required field in place, SHA-256 %s matches %s"
          % (identifier, version, actual_sha256, os.path.basename(installer)))
    return 0


def report(problems):
    for p in problems:
        print("winget manifests: " + p)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
