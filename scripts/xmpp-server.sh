#!/usr/bin/env bash
# A Prosody XMPP server of one's own, in a folder: for the tests, and for
# players who want online play on one machine or a LAN without an account
# elsewhere. Everything (configuration, certificates, accounts, log) lives in
# the folder; nothing is written to the system's Prosody.
#
#   xmpp-server.sh start DIR [PORT [DOMAIN]]   make DIR if needed, start the server
#   xmpp-server.sh add DIR NAME                make the account NAME@DOMAIN, or give
#                                             an existing one a new password; the
#                                             password is read from standard input
#                                             (asked for, unechoed, at a terminal)
#   xmpp-server.sh stop DIR                    stop it
#
# The server requires TLS. Its certificate is signed by a certificate
# authority made for the folder, DIR/ca.pem: give that file to the game (or
# any client) to trust the server. PORT defaults to 5222, DOMAIN to
# localhost. With XMPP_SERVER_PLAIN=1 in the environment, start makes a
# server that offers no TLS at all, to try the game's plain connection on
# this machine; it listens on the loopback addresses only, as always.
set -euo pipefail

usage() {
  sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# Whether something accepts connections on the loopback port.
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# The pid of the folder's server, when it runs: a pid file left by a server
# that was killed may name a process that has since taken its number.
server_pid() {
  local pid config
  pid="$(cat "$dir/prosody.pid" 2>/dev/null)" || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  config="$(cd "$dir" && pwd)/prosody.cfg.lua"
  tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "$config" || return 1
  echo "$pid"
}

command="${1:-}"
dir="${2:-}"
[ -n "$command" ] && [ -n "$dir" ] || usage

case "$command" in
start)
  port="${3:-5222}"
  domain="${4:-localhost}"
  [[ "$port" =~ ^[0-9]+$ ]] && ((port > 0 && port < 65536)) || { echo "xmpp-server: bad port: $port" >&2; exit 2; }
  [[ "$domain" =~ ^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$ ]] || { echo "xmpp-server: bad domain: $domain" >&2; exit 2; }
  command -v prosody >/dev/null || { echo "xmpp-server: prosody is not installed (apt-get install prosody)" >&2; exit 1; }
  mkdir -p "$dir/data"
  dir="$(cd "$dir" && pwd)"
  if pid="$(server_pid)"; then
    echo "xmpp-server: already running in $dir (pid $pid)" >&2
    exit 1
  fi
  if listening "$port"; then
    echo "xmpp-server: port $port is taken" >&2
    exit 1
  fi
  # A certificate authority of the folder, and the server's certificate for
  # the domain signed by it.
  if [ ! -f "$dir/ca.pem" ] || [ ! -f "$dir/$domain.crt" ]; then
    (
      umask 077
      openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Torvanel test CA" \
        -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
      openssl req -newkey rsa:2048 -nodes -subj "/CN=$domain" \
        -keyout "$dir/$domain.key" -out "$dir/$domain.csr" 2>/dev/null
      printf 'subjectAltName=DNS:%s,DNS:*.%s\nbasicConstraints=CA:FALSE\n' "$domain" "$domain" > "$dir/$domain.ext"
      openssl x509 -req -in "$dir/$domain.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
        -days 3650 -extfile "$dir/$domain.ext" -out "$dir/$domain.crt" 2>/dev/null
      rm -f "$dir/$domain.csr" "$dir/$domain.ext"
    )
    chmod 644 "$dir/ca.pem" "$dir/$domain.crt"
  fi
  cat > "$dir/prosody.cfg.lua" <<EOF
-- Written by xmpp-server.sh: a server in this folder only.
run_as_root = true
pidfile = "$dir/prosody.pid"
data_path = "$dir/data"
-- The certificates are named below: no folder of them to look through.
certificates = "$dir"
log = { info = "$dir/prosody.log" }
interfaces = { "127.0.0.1", "::1" }
c2s_ports = { $port }
s2s_ports = { }
http_ports = { }
https_ports = { }
c2s_require_encryption = $([ "${XMPP_SERVER_PLAIN:-0}" = 1 ] && echo false || echo true)
-- A game's action is one small stanza: out at once, not held for the
-- acknowledgement of the one before (Nagle's algorithm).
network_settings = { nagle = false }
authentication = "internal_hashed"
allow_registration = false
-- "offline" keeps a game's chat messages for a player who is not connected
-- (Prosody loads it anyway; named so that nobody removes it unawares).
modules_enabled = {
  "roster"; "saslauth"; $([ "${XMPP_SERVER_PLAIN:-0}" = 1 ] || echo '"tls";') "disco"; "ping"; "presence"; "smacks"; "offline";
}
modules_disabled = { "s2s" }
VirtualHost "$domain"
$([ "${XMPP_SERVER_PLAIN:-0}" = 1 ] || echo "  ssl = { key = \"$dir/$domain.key\"; certificate = \"$dir/$domain.crt\" }")
EOF
  echo "$domain" > "$dir/domain"
  # -F: in the foreground, as this script keeps its pid.
  nohup prosody -F --config "$dir/prosody.cfg.lua" > "$dir/prosody.out" 2>&1 &
  echo $! > "$dir/prosody.pid"
  # Up to 30 s: Prosody starts in well under a second, but a loaded
  # machine may take longer.
  for _ in $(seq 300); do
    listening "$port" && break
    if ! kill -0 "$(cat "$dir/prosody.pid")" 2>/dev/null; then
      echo "xmpp-server: prosody stopped at once; see $dir/prosody.out and $dir/prosody.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  listening "$port" || { echo "xmpp-server: prosody does not answer on port $port" >&2; exit 1; }
  if [ "${XMPP_SERVER_PLAIN:-0}" = 1 ]; then
    echo "xmpp-server: $domain on 127.0.0.1:$port, without TLS"
  else
    echo "xmpp-server: $domain on 127.0.0.1:$port, certificate authority $dir/ca.pem"
  fi
  ;;
add)
  name="${3:-}"
  [[ "$name" =~ ^[a-z0-9._-]+$ ]] || { echo "xmpp-server: bad account name: $name" >&2; exit 2; }
  [ -f "$dir/prosody.cfg.lua" ] || { echo "xmpp-server: no server in $dir (start it first)" >&2; exit 1; }
  domain="$(cat "$dir/domain")"
  if [ -t 0 ]; then
    # A person at a terminal: asked for, never echoed.
    IFS= read -rs -p "Password for $name@$domain: " password || true
    echo >&2
  else
    IFS= read -r password || true
  fi
  [ -n "$password" ] || { echo "xmpp-server: no password on standard input" >&2; exit 2; }
  # prosodyctl asks twice on its standard input; the password never shows
  # on a command line.
  if out="$(printf '%s\n%s\n' "$password" "$password" |
    prosodyctl --config "$dir/prosody.cfg.lua" adduser "$name@$domain" 2>&1)"; then
    echo "xmpp-server: account $name@$domain"
  elif grep -qi "already exists" <<<"$out"; then
    printf '%s\n%s\n' "$password" "$password" |
      prosodyctl --config "$dir/prosody.cfg.lua" passwd "$name@$domain" > /dev/null 2>&1 ||
      { echo "xmpp-server: the account $name@$domain exists; its password could not be changed" >&2; exit 1; }
    echo "xmpp-server: account $name@$domain already there: its password is changed"
  else
    echo "xmpp-server: the account $name@$domain could not be made: $out" >&2
    exit 1
  fi
  ;;
stop)
  if pid="$(server_pid)"; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do server_pid >/dev/null || break; sleep 0.1; done
    if server_pid >/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  fi
  rm -f "$dir/prosody.pid"
  ;;
*)
  usage
  ;;
esac
