<table class="dvtable">
<tr>
<th class="title" colspan="7">Coded </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="2">&nbsp;</th>
<th class="headfirst" colspan="3">Men</th>
<th class="headfirst" colspan="3">Women</th>
</tr>
<tr><th class="headlast" colspan="1">2001</th>
<th class="headlast" colspan="1">2002</th>
<th class="headlast" colspan="1">2003</th>
<th class="headlast" colspan="1">2001</th>
<th class="headlast" colspan="1">2002</th>
<th class="headlast" colspan="1">2003</th>
</tr>
<tr>
<td class="stub1" >North 01</td>
<td nowrap>1 234,5</td><td nowrap>999,5</td><td nowrap>-1 234 567,0</td><td nowrap>12,0</td><td nowrap>1 000,0</td><td nowrap>-999,0</td>
</tr>
<tr>
<td class="stub1" >South 02</td>
<td nowrap>s1</td><td nowrap>..</td><td nowrap>three</td><td nowrap>....</td><td nowrap>.....</td><td nowrap>......</td>
</tr>
</table>
