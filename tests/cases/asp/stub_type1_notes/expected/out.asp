<table class="dvtable">
<tr>
<th class="title" colspan="5">Sales &amp; costs by region and age </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">Q1</th>
<th class="headfirst" colspan="1">Q2</th>
<th class="headfirst" colspan="1">Q3</th>
<th class="headfirst" colspan="1">Q4</th>
</tr>
<tr>
<td class="stub1" rowspan="1" >North</td>
<td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>
</tr>
<tr>
<td class="stub2" >&lt;20</td>
<td nowrap>1</td><td nowrap>2</td><td nowrap>3</td><td nowrap>4</td>
</tr>
<tr>
<td class="stub2" >20-64</td>
<td nowrap>5</td><td nowrap>6</td><td nowrap>7</td><td nowrap>8</td>
</tr>
<tr>
<td class="stub2" >65+</td>
<td nowrap>9</td><td nowrap>10</td><td nowrap>11</td><td nowrap>12</td>
</tr>
<tr>
<td class="stub1" rowspan="1" >South</td>
<td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>
</tr>
<tr>
<td class="stub2" >&lt;20</td>
<td nowrap>13</td><td nowrap>14</td><td nowrap>15</td><td nowrap>16</td>
</tr>
<tr>
<td class="stub2" >20-64</td>
<td nowrap>17</td><td nowrap>18</td><td nowrap>19</td><td nowrap>20</td>
</tr>
<tr>
<td class="stub2" >65+</td>
<td nowrap>21</td><td nowrap>22</td><td nowrap>23</td><td nowrap>-</td>
</tr>
<tr>
<td class="footnote" colspan="5">Footnotetext<BR>
Table note x.<br><BR>
Table note.<br><br>region<BR>
Region note x.<br><br>region<br>South<BR>
South note x.<br><br>age<BR>
Age <i>note</i>.<br><br>age<br>65+<BR>
Old note.<BR>Second line.<br><br>region<br>North<br>age<br>&lt;20Cell x.<br><br>region<br>SouthAll of South.<br>
</td>
</tr>
</table>
