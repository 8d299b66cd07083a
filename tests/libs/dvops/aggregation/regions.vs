[Descr]
Name=Regions
Type=V
[Domain]
1=regions
[Aggreg]
1=area.agg
