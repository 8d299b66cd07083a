<table class="dvtable">
<tr>
<th class="title" colspan="6">Sales </th>
</tr>
<tr>
<th class="headfirst" colspan="2" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">Q1</th>
<th class="headfirst" colspan="1">Q2</th>
<th class="headfirst" colspan="1">Q3</th>
<th class="headfirst" colspan="1">Q4</th>
</tr>
<tr>
<td class="stub1" rowspan="3">North</td>
<td class="stub2">&lt;20</td>
<td nowrap>1</td><td nowrap>2</td><td nowrap>3</td><td nowrap>4</td>
</tr>
<tr>
<td class="stub2">20-64</td>
<td nowrap>5</td><td nowrap>e6</td><td nowrap>7</td><td nowrap>8</td>
</tr>
<tr>
<td class="stub2">65+</td>
<td nowrap>9</td><td nowrap>10</td><td nowrap>11</td><td nowrap>12</td>
</tr>
<tr>
<td class="stub1" rowspan="3">South</td>
<td class="stub2">&lt;20</td>
<td nowrap>13</td><td nowrap>14</td><td nowrap>15</td><td nowrap>16</td>
</tr>
<tr>
<td class="stub2">20-64</td>
<td nowrap>17</td><td nowrap>18</td><td nowrap>19</td><td nowrap>20</td>
</tr>
<tr>
<td class="stub2">65+</td>
<td nowrap>e21</td><td nowrap>e22</td><td nowrap>e23</td><td nowrap>-</td>
</tr>
</table>
