# /proc/PID/smaps summed by what each mapping holds: each shared library, the fonts, other files,
# the main heap, malloc's thread arenas, thread stacks, shared memory, other anonymous memory.
# Prints RSS, PSS, the private dirty share and the pages referenced since /proc/PID/clear_refs was
# last written (all of them if it never was) in kB, largest first, then the totals.
# Usage: awk -f memory-map.awk /proc/PID/smaps
$1 ~ /^[0-9a-f]+-[0-9a-f]+$/ {
  n++
  split($1, range, "-")
  start[n] = range[1]; end[n] = range[2]; perms[n] = $2
  path[n] = $6
  for (i = 7; i <= NF; i++) path[n] = path[n] " " $i
  next
}
$1 == "Rss:" { rss[n] = $2 }
$1 == "Pss:" { pss[n] = $2 }
$1 == "Private_Dirty:" { dirty[n] = $2 }
$1 == "Referenced:" { used[n] = $2 }

function hex(s, v, i) {
  v = 0
  for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
  return v
}
# Anonymous memory: a thread's malloc arena starts on a 64 MB boundary; a thread's stack (a megabyte
# or more) sits just above its guard page.
function anonymous(i) {
  if (perms[i] == "---p") return "reserved, no access"
  if (hex(start[i]) % 67108864 == 0) return "thread arenas"
  if (i > 1 && perms[i - 1] == "---p" && path[i - 1] == "" && end[i - 1] == start[i] &&
      hex(end[i]) - hex(start[i]) >= 1048576) return "thread stacks"
  return "anonymous (mmap'd blocks, cairo surfaces, libraries' data)"
}
function kind(i, parts, m) {
  if (path[i] == "") return anonymous(i)
  if (path[i] == "[heap]") return "heap (main arena)"
  if (path[i] == "[stack]") return "main thread stack"
  if (path[i] ~ /^\[/) return path[i]
  if (path[i] ~ /^\/SYSV|^\/dev\/shm|^\/memfd:/) return "shared memory"
  if (path[i] ~ /\.(ttf|otf|ttc|pfb|woff2?)$/ || path[i] ~ /\/fonts\//) return "fonts"
  m = split(path[i], parts, "/")
  if (path[i] ~ /\.so[.0-9]*( \(deleted\))?$/) return parts[m]
  return "file " path[i]
}
END {
  for (i = 1; i <= n; i++) {
    k = kind(i)
    r[k] += rss[i]; p[k] += pss[i]; d[k] += dirty[i]; u[k] += used[i]
    tr += rss[i]; tp += pss[i]; td += dirty[i]; tu += used[i]
  }
  printf "%8s %8s %8s %8s  %s\n", "RSS kB", "PSS kB", "dirty kB", "used kB", "mapping"
  cmd = "sort -k1,1nr"
  for (k in r) if (r[k] > 0) printf "%8d %8d %8d %8d  %s\n", r[k], p[k], d[k], u[k], k | cmd
  close(cmd)
  printf "%8d %8d %8d %8d  %s\n", tr, tp, td, tu, "total"
}
