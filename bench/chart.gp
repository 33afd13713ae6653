# The benchmark's ratios with their 95% intervals and targets, one row each.
#   gnuplot -e "data='ratios.dat'; out='ratios.png'; title='...'" bench/chart.gp
# data, tab-separated: label, median, low, high, target, result (met, missed, not_resolved)
set terminal pngcairo size 900,600 font ",10"
set output out
set title title
set datafile separator "\t"
set logscale x
set xrange [0.1:3]
set xtics (0.1, 0.2, 0.333, 0.5, 0.7, 1, 1.5, 2, 3)
set xlabel "measured / held against, per round (log scale); bar: 95% bootstrap interval of the median"
rows = system("wc -l < " . data) + 0
set yrange [rows - 0.5:-0.5]
set ytics scale 0
set grid xtics
set key outside top center horizontal
colour(result) = result eq "met" ? 0x1a9641 : result eq "missed" ? 0xd7191c : 0xf08c00
plot data using 2:0:3:4:(colour(strcol(6))):ytic(1) with xerrorbars pt 7 ps 1.2 lw 2 lc rgb variable \
         title "median ratio (green: met, red: missed, orange: not resolved)", \
     data using 5:($0 - 0.4):(0):(0.8) with vectors nohead lw 2 lc rgb "black" title "target"
