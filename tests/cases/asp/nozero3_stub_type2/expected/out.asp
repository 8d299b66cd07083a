<table class="dvtable">
<tr>
<th class="title" colspan="4">Zeros </th>
</tr>
<tr>
<th class="headfirst" colspan="2" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">2001</th>
<th class="headfirst" colspan="1">2002</th>
</tr>
<tr>
<td class="stub1" rowspan="1">North</td>
<td class="stub2">young</td>
<td nowrap>0m</td><td nowrap>0</td>
</tr>
<tr>
<td class="stub1" rowspan="1">South</td>
<td class="stub2">young</td>
<td nowrap>-</td><td nowrap>.</td>
</tr>
<tr>
<td class="stub1" rowspan="1">South</td>
<td class="stub2">old</td>
<td nowrap>7</td><td nowrap>....</td>
</tr>
</table>
