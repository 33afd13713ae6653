# The benchmark's ratios with their 95% intervals and targets, one row each.
#   gnuplot -e "data='ratios.dat'; out='ratios.png'; title='...'" bench/chart.gp
# data, tab-separated: label, median, low, high, target (NaN for none), result (met, missed,
# not_resolved, reference)
set terminal pngcairo size 1100,600 font ",10" noenhanced
set output out
set title title
set datafile separator "\t"
set logscale x
set xrange [0.1:2]
set xtics (0.1, 0.2, 0.333, 0.5, 0.7, 0.9, 1, 1.1, 1.2, 1.5, 2)
set xlabel "ratio measured / held against, per round (log scale): dot the median, bar its 95% bootstrap interval,\nblack line the target; green met, red missed, orange not resolved, grey for reference"
rows = system("wc -l < " . data) + 0
set yrange [rows - 0.5:-0.5]
set ytics scale 0
set grid xtics
unset key
colour(result) = result eq "met" ? 0x1a9641 : result eq "missed" ? 0xd7191c : \
                 result eq "reference" ? 0x808080 : 0xf08c00
# The targets first, so that the dots stay visible on them.
plot data using 5:($0 - 0.4):(0):(0.8) with vectors nohead lw 2 lc rgb "black", \
     data using 2:0:3:4:(colour(strcol(6))):ytic(1) with xerrorbars pt 7 ps 1.2 lw 2 lc rgb variable
