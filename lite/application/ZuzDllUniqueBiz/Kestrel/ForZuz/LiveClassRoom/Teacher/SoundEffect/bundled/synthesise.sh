#!/usr/bin/env bash
# Synthesises the built-in sound effects with ffmpeg's expression source, 44.1 kHz mono, 128 kb/s MP3:
# a school bell struck three times, a falling buzz, a rising two-note chime, a cheering crowd and applause.
# Run it from this folder after changing a sound; the MP3 files beside it are what the client ships.
set -euo pipefail
rate=44100

make() {  # name seconds expression
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "aevalsrc=exprs='$3':s=$rate:d=$2" \
    -ac 1 -c:a libmp3lame -b:a 128k "$1.mp3"
}

# Strikes at 0, 1 and 2 s, each a bell's partials dying away.
make classbell 3 '0.3*exp(-3*mod(t,1))*(sin(2*PI*880*t)+0.6*sin(2*PI*1320*t)+0.4*sin(2*PI*2210*t))'
# Two falling square-ish buzzes.
make answerwrong 1 '0.25*(lt(t,0.45)*sin(2*PI*196*t)+gt(t,0.5)*sin(2*PI*147*t))*(1+0.5*sin(2*PI*392*t))*exp(-1.5*t)'
# Two rising notes.
make answercorrect 1 '0.35*(lt(t,0.3)*sin(2*PI*1047*t)*exp(-6*t)+gte(t,0.3)*sin(2*PI*1568*t)*exp(-4*(t-0.3)))'
# A crowd: noise that swells and falls, with a voiced hum.
make cheers 4 '0.25*sin(PI*t/4)*((random(0)-0.5)*(1+0.6*sin(2*PI*3*t))+0.3*sin(2*PI*320*t+3*sin(2*PI*5*t)))'
# Claps: short noise bursts eight times a second, fading out.
make applause 3 '0.5*(random(0)-0.5)*exp(-40*mod(t+0.03*sin(7*t),0.125))*(1-t/3.2)'
