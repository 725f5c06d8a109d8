# Reading the board off a screenshot, for the scripts that play the real
# window: sourced, with $out the folder of the screenshots.

# Colour of a screen pixel of $out/$1.png as "r g b".
pixel() {
  convert "$out/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
is_beige() { [ "$1" = "193 177 155" ]; }
# An opaque blue pawn, one faded over the beige, or either.
is_blue() { local r g b; read -r r g b <<<"$1"; [ "$b" -gt $((r + 60)) ]; }
is_faded_blue() { local r g b; read -r r g b <<<"$1"; [ "$b" -gt $((r + 15)) ] && [ "$b" -le $((r + 60)) ]; }
is_any_blue() { local r g b; read -r r g b <<<"$1"; [ "$b" -gt $((r + 15)) ]; }

# The screen position of cell ($1,$2)'s centre, for a board laid out in a
# 960 x 672 window whose client area is at ($3,$4), by default ($X,$Y): the
# board is centred below the 28-pixel title strip (20 of the 480 design).
cell() {
  awk -v s="$(awk 'BEGIN { printf "%.6f", 960 / 27 }')" -v cx="$1" -v cy="$2" -v wx="${3:-$X}" -v wy="${4:-$Y}" 'BEGIN {
    d = s / 52 * 20; bw = s * 26 + d; bh = s * 17.32 + d; t = 28
    bx = (960 - bw + d) / 2; by = t + (672 - t - bh + d) / 2
    x = bx + (3 * (cx + cy) - 1) * s / 2; y = by + (10 - (cx - cy)) * s * 0.866
    printf "%d %d", wx + x + 0.5, wy + y + 0.5 }'
}
