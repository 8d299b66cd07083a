[Descr]
Name=Regions 2
Type=H
[Domain]
1=region
[Valuecode]
1=01
[Valuetext]
1=Capital
