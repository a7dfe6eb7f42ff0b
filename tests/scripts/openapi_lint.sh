#!/usr/bin/env bash
# The OpenAPI document of hvcal serve, linted by Redocly's CLI under its recommended rules,
# all as errors (tests/openapi/redocly.yaml). The CLI comes from npm at the version the lock
# file pins, installed by `npm ci` into WORK (again only when the lock file changed).
#   openapi_lint.sh DOCUMENT PACKAGE_DIR WORK
# Exit 77 (skipped) where node or npm is missing.
set -euo pipefail
document=$1 package=$2 work=$3
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "node or npm is not installed: skipped"
  exit 77
fi
mkdir -p "$work"
if ! cmp -s "$package/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  rm -rf "$work/node_modules"
  cp "$package/package.json" "$package/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
# No usage reports and no look for a newer version: the lint talks to no one.
export REDOCLY_TELEMETRY=off REDOCLY_SUPPRESS_UPDATE_NOTICE=true
node "$work/node_modules/@redocly/cli/bin/cli.js" lint --config "$package/redocly.yaml" "$document"
