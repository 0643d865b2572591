import type { BalanceHistoryPoint, BalanceSnapshot, Station } from '../data/types';

export interface StationDetailViewProps {
  station: Station;
  snapshot: BalanceSnapshot | undefined;
  balanceHistory: BalanceHistoryPoint[];
  trendHours: number;
  hasSubmittedReview: boolean;
  openingConsole: boolean;
  onBack: () => void;
  onRefresh: () => void;
  onOpenConsole: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onOpenReview: () => void;
}

export function StationDetailView(_props: StationDetailViewProps) {
  return null;
}
