[Descr]
Name=Good
Type=V
[Domain]
1=region
