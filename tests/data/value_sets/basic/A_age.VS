[Descr]
Name=Age groups
Type=V
[Domain]
1=age
[Valuecode]
1=0-4
2=5-9
[Valuetext]
1=0-4 years
2=5-9 years
