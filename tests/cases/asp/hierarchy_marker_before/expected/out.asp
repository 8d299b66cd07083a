<table class="dvtable">
<tr>
<th class="title" colspan="2">Tree </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">2001</th>
</tr>
<tr>
<td class="stub1h1" rowspan="1" >Total</td>
<td>&nbsp;</td>
</tr>
<tr>
<td class="stub2h1" >men</td>
<td nowrap>10</td>
</tr>
<tr>
<td class="stub2h1" >women</td>
<td nowrap>11</td>
</tr>
<tr>
<td class="stub1h2" rowspan="1" >North</td>
<td>&nbsp;</td>
</tr>
<tr>
<td class="stub2h2" >men</td>
<td nowrap>*4</td>
</tr>
<tr>
<td class="stub2h2" >women</td>
<td nowrap>5</td>
</tr>
<tr>
<td class="stub1h3" rowspan="1" >Oslo</td>
<td>&nbsp;</td>
</tr>
<tr>
<td class="stub2h3" >men</td>
<td nowrap>1</td>
</tr>
<tr>
<td class="stub2h3" >women</td>
<td nowrap>2</td>
</tr>
<tr>
<td class="stub1h2" rowspan="1" >South</td>
<td>&nbsp;</td>
</tr>
<tr>
<td class="stub2h2" >men</td>
<td nowrap>6</td>
</tr>
<tr>
<td class="stub2h2" >women</td>
<td nowrap>6</td>
</tr>
</table>
